import { describe, expect, it } from "vitest";
import { NavigationRequests, take_request, type NavigationRequest } from "./navigationRequests";

describe("navigation requests", () => {
  it("are acted on once each: post, take, ignore when taken", () => {
    const requests = new NavigationRequests();
    const first = requests.post();
    const second = requests.post();
    const steps: [string, NavigationRequest<unknown> | null | undefined, boolean][] = [
      ["no request", null, false],
      ["no request yet", undefined, false],
      ["a new request", first, true],
      ["the same request again, as a rebuilt screen sees it", first, false],
      ["a later request", second, true],
      ["the later one again", second, false],
      ["the first one after the later one", first, false],
    ];
    for (const [name, request, expected] of steps) expect(take_request(request), name).toBe(expected);
    expect([first.taken, second.taken]).toEqual([true, true]);
  });

  it("numbers every request and every plain record of one shell in one sequence", () => {
    const requests = new NavigationRequests();
    const open = requests.post({ projectId: "p", tab: null });
    expect(open).toEqual({ id: 1, payload: { projectId: "p", tab: null }, taken: false });
    expect(requests.next_id()).toBe(2);
    expect(requests.post().id).toBe(3);
    // Another shell counts on its own.
    expect(new NavigationRequests().post().id).toBe(1);
  });
});
